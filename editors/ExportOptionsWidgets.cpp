/*
 * Builds the options page for each picture format, where every control writes straight into the
 * format's options object. Each control is created at the option's current value, and only then
 * connected, so building a page writes nothing back. The handlers capture the options object by
 * reference, so it must outlive the page. CreateExportOptionsWidget picks the page by dynamic_cast
 * on the options type. It returns null when HasControls is false or when the type has no page
 * here.
 */
#include "editors/ExportOptionsWidgets.h"

#include "export/JavascriptExport.h"
#include "export/PictureFormats.h"
#include "export/SVGCanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace plotiva {

namespace {

// Range and value are set before the connect, so the initial setValue does not call Changed. The
// box is the connection's context, so the handler goes away with the box.
QSpinBox* SpinBox(int Min, int Max, int Value, QWidget* Parent, std::function<void(int)> Changed) {
  auto* Box = new QSpinBox(Parent);
  Box->setRange(Min, Max);
  Box->setValue(Value);
  QObject::connect(Box, &QSpinBox::valueChanged, Box, std::move(Changed));
  return Box;
}

QComboBox* ComboBox(const QStringList& Items, int Current, QWidget* Parent,
                    std::function<void(int)> Changed) {
  auto* Box = new QComboBox(Parent);
  Box->addItems(Items);
  // As with SpinBox, the current index is set before connecting, so no initial change is reported.
  Box->setCurrentIndex(Current);
  QObject::connect(Box, &QComboBox::currentIndexChanged, Box, std::move(Changed));
  return Box;
}

QCheckBox* CheckBox(const QString& Caption, bool Checked, QWidget* Parent,
                    std::function<void(bool)> Changed) {
  auto* Box = new QCheckBox(Caption, Parent);
  Box->setChecked(Checked);
  QObject::connect(Box, &QCheckBox::toggled, Box, std::move(Changed));
  return Box;
}

QWidget* BmpPage(TBMPOptions& O, QWidget* Parent) {
  auto* Page = new QWidget(Parent);
  auto* Form = new QFormLayout(Page);
  // The item index is cast to TKelPixelFormat, so this list must keep the enum's order, starting
  // at Default = 0.
  Form->addRow(QStringLiteral("Colors:"),
               ComboBox({"Default", "2 (1 bit)", "16 (4 bit)", "256 (8 bit)", "32768 (15 bit)",
                         "65536 (16 bit)", "16M (24 bit)", "16M (32 bit)"},
                        int(O.Colors()), Page, [&O](int I) { O.SetColors(TKelPixelFormat(I)); }));
  Form->addRow(CheckBox(QStringLiteral("&Monochrome"), O.Monochrome, Page,
                        [&O](bool B) { O.Monochrome = B; }));
  Form->addRow(QStringLiteral("&DPI:"),
               SpinBox(0, 3000, O.Dpi(), Page, [&O](int V) { O.SetDpi(V); }));
  return Page;
}

QWidget* JpegPage(TKelJPEGOptions& O, QWidget* Parent) {
  auto* Page = new QWidget(Parent);
  auto* Form = new QFormLayout(Page);
  Form->addRow(QStringLiteral("% &Quality:"),
               SpinBox(1, 100, O.Quality(), Page, [&O](int V) { O.SetQuality(V); }));
  Form->addRow(CheckBox(QStringLiteral("&Gray scale"), O.GrayScale, Page,
                        [&O](bool B) { O.GrayScale = B; }));
  auto* Quality = new QRadioButton(QStringLiteral("Q&uality"), Page);
  auto* Speed = new QRadioButton(QStringLiteral("&Speed"), Page);
  (O.Performance == TKelJPEGPerformance::jpBestQuality ? Quality : Speed)->setChecked(true);
  QObject::connect(Quality, &QRadioButton::toggled, Page, [&O](bool B) {
    O.Performance = B ? TKelJPEGPerformance::jpBestQuality : TKelJPEGPerformance::jpBestSpeed;
  });
  Form->addRow(Quality, Speed);
  Form->addRow(QStringLiteral("&DPI:"),
               SpinBox(0, 3000, O.Dpi(), Page, [&O](int V) { O.SetDpi(V); }));
  return Page;
}

QWidget* GifPage(TKelGIFOptions& O, QWidget* Parent) {
  auto* Page = new QWidget(Parent);
  auto* Form = new QFormLayout(Page);
  // The index is cast to TKelDitherMode; this list and the reduction list below must follow their
  // enums' order.
  Form->addRow(QStringLiteral("&Dither:"),
               ComboBox({"Nearest", "Floyd Steinberg", "Stucki", "Sierra", "JaJuNI", "Steve Arche",
                         "Burkes"},
                        int(O.Dither), Page, [&O](int I) { O.Dither = TKelDitherMode(I); }));
  Form->addRow(QStringLiteral("&Reduction:"),
               ComboBox({"None", "Windows 20", "Windows 256", "Windows Gray", "Monochrome",
                         "Gray Scale", "Netscape", "Quantize", "Quantize 256"},
                        int(O.Reduction), Page,
                        [&O](int I) { O.Reduction = TKelColorReduction(I); }));
  return Page;
}

QWidget* SvgPage(TSVGOptions& O, QWidget* Parent) {
  auto* Page = new QWidget(Parent);
  auto* Form = new QFormLayout(Page);
  Form->addRow(CheckBox(QStringLiteral("&Antialias text"), O.AntiAlias, Page,
                        [&O](bool B) { O.AntiAlias = B; }));
  Form->addRow(CheckBox(QStringLiteral("&Groups"), O.Groups, Page, [&O](bool B) { O.Groups = B; }));
  auto* Description = new QLineEdit(O.SVGDescription, Page);
  QObject::connect(Description, &QLineEdit::textChanged, Page,
                   [&O](const QString& T) { O.SVGDescription = T; });
  Form->addRow(QStringLiteral("&Description:"), Description);
  return Page;
}

QWidget* JavascriptPage(TJavascriptOptions& O, QWidget* Parent) {
  auto* Page = new QWidget(Parent);
  auto* Form = new QFormLayout(Page);
  Form->addRow(CheckBox(QStringLiteral("Build Full Page"), O.DoFullPage, Page,
                        [&O](bool B) { O.DoFullPage = B; }));
  auto* Canvas = new QLineEdit(O.CanvasName, Page);
  QObject::connect(Canvas, &QLineEdit::textChanged, Page,
                   [&O](const QString& T) { O.CanvasName = T; });
  Form->addRow(QStringLiteral("&Canvas ID:"), Canvas);
  return Page;
}

QWidget* PngPage(TKelPNGOptions& O, QWidget* Parent) {
  auto* Page = new QWidget(Parent);
  auto* Form = new QFormLayout(Page);
  // The compression level is limited to 0..9.
  Form->addRow(QStringLiteral("&Compression level:"),
               SpinBox(0, 9, O.Compression(), Page, [&O](int V) { O.SetCompression(V); }));
  return Page;
}

} // namespace

QWidget* CreateExportOptionsWidget(TKelExportOptions& Options, QWidget* Parent) {
  // When an options object has no controls, it gets no page. The dialog puts an empty placeholder
  // in its place.
  if (!Options.HasControls()) return nullptr;
  if (auto* O = dynamic_cast<TBMPOptions*>(&Options)) return BmpPage(*O, Parent);
  if (auto* O = dynamic_cast<TKelJPEGOptions*>(&Options)) return JpegPage(*O, Parent);
  if (auto* O = dynamic_cast<TKelGIFOptions*>(&Options)) return GifPage(*O, Parent);
  if (auto* O = dynamic_cast<TKelPNGOptions*>(&Options)) return PngPage(*O, Parent);
  if (auto* O = dynamic_cast<TSVGOptions*>(&Options)) return SvgPage(*O, Parent);
  if (auto* O = dynamic_cast<TJavascriptOptions*>(&Options)) return JavascriptPage(*O, Parent);
  return nullptr;
}

} // namespace plotiva
