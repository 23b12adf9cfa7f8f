// A measuring stick for bench/run, not part of Nocta: the barest Qt Widgets
// program that shows one full-screen window, filled white and without a frame.
// It is the only file outside src/platform allowed to include Qt, so that
// Nocta's start-up, memory and CPU can be set beside what Qt itself costs.
//
// With --captions it also draws the saver's title, credits and first caption
// in the saver's fonts (IPA Mincho, bold, and IPA P Gothic, 32 pixels), so
// that what the toolkit takes for text can be told from what the saver takes.
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cstring>

namespace {

class Window : public QWidget {
public:
    explicit Window(bool captions) : captions_(captions) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (!captions_) return;
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setFont(Font(QStringLiteral("IPAMincho"), true));
        painter.drawText(16, 40, QStringLiteral("不眠解消スクリーンセーバー"));
        painter.drawText(16, 80, QStringLiteral("ミルカノン"));
        painter.drawText(16, 120, QStringLiteral("Voice ＆ Sounds by 眠野　ゆめ"));
        painter.drawText(16, 160, QStringLiteral("Charactor Design by 綿貫　もこ"));
        painter.drawText(16, 200, QStringLiteral("Software Design by Kelvane"));
        painter.setFont(Font(QStringLiteral("IPAPGothic"), false));
        painter.drawText(16, 700, QStringLiteral("ひつじが 1 匹"));
    }

private:
    // 32 pixels, hinted and smoothed as the saver asks for its fonts.
    static QFont Font(const QString& family, bool bold)
    {
        QFont font(family);
        font.setPixelSize(32);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferFullHinting);
        font.setStyleStrategy(QFont::PreferAntialias);
        return font;
    }

    bool captions_;
};

}  // namespace

int main(int argc, char** argv)
{
    const bool captions = argc > 1 && std::strcmp(argv[1], "--captions") == 0;
    QApplication application(argc, argv);
    Window window(captions);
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
