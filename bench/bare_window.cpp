// The floor of the start-up figure: the least a Qt Widgets program does to
// put a window of the editor's size on the screen. Once its first paint is
// over it prints its probe and exits, as the editor's probe does. With
// --label it also shows one line of text, so that it loads the fonts as any
// window with text must: a second floor, for context.
#include <QApplication>
#include <QLabel>
#include <cstring>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#include "bench/bench_support.h"

namespace {

class Window final : public QWidget {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (painted_) return;
    painted_ = true;
    QTimer::singleShot(0, this, [] {
      bench::PrintProbe();
      _exit(0);
    });
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window window;
  window.resize(681, 417);
  if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
    (new QLabel(QStringLiteral("Редактор описаний монстров"), &window))->move(8, 8);
  window.show();
  return app.exec();
}
