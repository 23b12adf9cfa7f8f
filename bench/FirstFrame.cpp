// Watches a box of the X screen for a program's first frame, for bench/run.
//
//   first_frame --since USEC --box X Y W H --min-pixels N [--timeout-ms T] [--interval-ms I]
//       polls the box on the root window of $DISPLAY and prints the milliseconds from USEC (a
//       CLOCK_REALTIME time in microseconds, as bash's $EPOCHREALTIME gives it, taken just before
//       the program was started) to the first poll that sees at least N non-black pixels there.
//   first_frame --until-black --box X Y W H [--timeout-ms T]
//       returns once the box is black again, so that the next run starts from a bare screen.
//
// Ends with 0 when it saw what it waited for, 1 on timeout, 2 on bad arguments or no display.
// The screen is read back with XGetImage, so what counts is what the server really shows, not
// what a program believes it has drawn.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <time.h>

namespace {

struct Options {
    long long sinceMicroseconds = -1;
    int x = 0, y = 0, width = 0, height = 0;
    long minPixels = 1;
    int timeoutMs = 10000;
    int intervalMs = 3;
    bool untilBlack = false;
};

// A channel this bright is drawn, not the noise a decoded JPEG leaves in its black.
constexpr unsigned long kDrawnLevel = 32;

long long RealtimeMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// One colour channel of the image's pixels: where it sits and how bright counts as drawn.
struct ChannelMask {
    unsigned long mask = 0;
    unsigned long drawnFrom = 1;  // the channel's value at kDrawnLevel, scaled to its depth

    explicit ChannelMask(unsigned long channelMask) : mask(channelMask)
    {
        if (mask == 0) return;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const unsigned long maximum = mask >> shift;
        drawnFrom = (kDrawnLevel * maximum / 255) << shift;
    }
    bool Drawn(unsigned long pixel) const { return mask != 0 && (pixel & mask) >= drawnFrom; }
};

long CountDrawnPixels(XImage& image)
{
    const ChannelMask red(image.red_mask), green(image.green_mask), blue(image.blue_mask);
    auto drawn = [&](unsigned long pixel) {
        return red.Drawn(pixel) || green.Drawn(pixel) || blue.Drawn(pixel);
    };
    long count = 0;
    // Xvfb's 24-bit screens come back as 32-bit words in our own byte order: read them
    // straight, since XGetPixel for every pixel costs more than the program being watched.
    const bool nativeWords = image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
                             __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    for (int row = 0; row < image.height; ++row) {
        const char* line = image.data + static_cast<long>(row) * image.bytes_per_line;
        for (int column = 0; column < image.width; ++column) {
            unsigned long pixel;
            if (nativeWords) {
                uint32_t word;
                std::memcpy(&word, line + static_cast<long>(column) * 4, sizeof word);
                pixel = word;
            } else {
                pixel = XGetPixel(&image, column, row);
            }
            count += drawn(pixel) ? 1 : 0;
        }
    }
    return count;
}

bool Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](int ahead) { return i + ahead < argc ? argv[i + ahead] : nullptr; };
        if (arg == "--since" && value(1)) {
            options.sinceMicroseconds = std::atoll(value(1));
            i += 1;
        } else if (arg == "--box" && value(4)) {
            options.x = std::atoi(value(1));
            options.y = std::atoi(value(2));
            options.width = std::atoi(value(3));
            options.height = std::atoi(value(4));
            i += 4;
        } else if (arg == "--min-pixels" && value(1)) {
            options.minPixels = std::atol(value(1));
            i += 1;
        } else if (arg == "--timeout-ms" && value(1)) {
            options.timeoutMs = std::atoi(value(1));
            i += 1;
        } else if (arg == "--interval-ms" && value(1)) {
            options.intervalMs = std::atoi(value(1));
            i += 1;
        } else if (arg == "--until-black") {
            options.untilBlack = true;
        } else {
            return false;
        }
    }
    return options.width > 0 && options.height > 0 &&
           (options.untilBlack || options.sinceMicroseconds >= 0);
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: first_frame --since USEC --box X Y W H --min-pixels N "
                     "[--timeout-ms T] [--interval-ms I]\n"
                     "       first_frame --until-black --box X Y W H [--timeout-ms T]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    int result = 1;
    while (std::chrono::steady_clock::now() < deadline) {
        // The frame was on screen once the server answered this request; taking the time
        // before it errs by at most one interval, and the same way for every program.
        const long long polledAt = RealtimeMicroseconds();
        XImage* image =
            XGetImage(display, root, options.x, options.y, static_cast<unsigned>(options.width),
                      static_cast<unsigned>(options.height), AllPlanes, ZPixmap);
        if (image) {
            const long drawn = CountDrawnPixels(*image);
            XDestroyImage(image);
            if (options.untilBlack ? drawn == 0 : drawn >= options.minPixels) {
                if (!options.untilBlack)
                    std::printf("%.1f\n",
                                static_cast<double>(polledAt - options.sinceMicroseconds) / 1000.0);
                result = 0;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(options.intervalMs));
    }
    XCloseDisplay(display);
    return result;
}
