// The rendering environment every picture test relies on.
#include <QFontInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(Environment, ArialIsServedByItsMetricCompatibleFace) {
  // Layouts are measured with the default face "Arial"; the metric-compatible
  // Liberation face must stand in for it so widths match what users see.
  const QFontInfo Info(QFont(QStringLiteral("Arial"), 10));
  EXPECT_EQ(Info.family(), QStringLiteral("Liberation Sans"));
}

TEST(Environment, RunsOnTheOffscreenPlatform) {
  EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}
