// The command lines whose outcome needs no window to judge, as one table for
// every test that starts the program: the entry's own, and the end-to-end
// tests of the Linux and the Windows program. Only the first argument counts,
// and only its first two characters.
#pragma once

#include <string>
#include <vector>

namespace nocta::cases {

struct Request {
    std::vector<std::string> args;
    int exitCode;  // -1 reads 255
};

// Requests that show nothing: a preview or a password (either case, either
// mark) ends with 0, once the loop has run; a mark with any other letter, or
// with none, ends with -1 at once.
inline const std::vector<Request> kRequestsThatShowNothing = {
    {{"/p", "1234"}, 0}, {{"/P"}, 0},   {{"-a"}, 0},  {{"/A"}, 0},  {{"/a"}, 0},
    {{"/p", "/s"}, 0},   {{"/x"}, 255}, {{"-"}, 255}, {{"/"}, 255},
};

// The modes a second start is tried in while one instance runs: each ends
// with 1 and shows nothing.
inline const std::vector<std::vector<std::string>> kSecondStarts = {
    {"/s"}, {}, {"/c"}, {"/p", "1234"}, {"/a"}, {"/x"},
};

// "program /p 1234", with an empty argument shown as "".
inline std::string Describe(const std::string& program, const std::vector<std::string>& args)
{
    std::string text = program;
    for (const std::string& arg : args)
        text += " " + (arg.empty() ? std::string("\"\"") : arg);
    return text;
}

}  // namespace nocta::cases
