// Answering the modal dialogs a widget test's command opens: they run their own
// event loop, so the answer comes from a timer that waits for the dialog to show.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace plotiva::test {

// Calls Act once, on the first modal dialog of class T that shows while the
// returned timer lives.
template <class T> std::unique_ptr<QTimer> WhenModal(std::function<void(T&)> Act) {
  auto Timer = std::make_unique<QTimer>();
  Timer->setInterval(20);
  QTimer* Raw = Timer.get();
  QObject::connect(Raw, &QTimer::timeout, [Raw, Act] {
    if (auto* Dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
      Raw->stop();
      Act(*Dialog);
    }
  });
  Timer->start();
  return Timer;
}

} // namespace plotiva::test
