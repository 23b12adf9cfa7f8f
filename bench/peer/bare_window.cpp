// A measuring stick for bench/run, not part of Nocta: the barest Qt Widgets
// program that shows one full-screen window, filled white and without a frame.
// It is the only file outside src/platform allowed to include Qt, so that
// Nocta's start-up, memory and CPU can be set beside what Qt itself costs.
#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    // Full screen with or without a window manager: bench/run's X servers
    // have none, and a window that only asks for full screen keeps its first
    // size there, a third of the screen's pixels.
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.showFullScreen();
    return application.exec();
}
