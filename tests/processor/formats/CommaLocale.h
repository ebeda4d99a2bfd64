#pragma once
// A process locale whose decimal separator is a comma, for tests of number
// texts that must not follow the locale.

#include "TempFolder.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kqvtest {

// Switches the process to a locale with a decimal comma while it lives: an
// installed one, else one built with localedef into a temporary folder (it
// needs nothing but its own definition: an ASCII character map and the
// numeric category).
class CommaLocale {
public:
    CommaLocale()
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        previous_ = previous != nullptr ? previous : "C";
        const char* path = std::getenv("LOCPATH");
        hadLocPath_ = path != nullptr;
        if (hadLocPath_)
            previousLocPath_ = path;
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
            if (use(name))
                return;
        if (buildLocale())
            return;
        restore();
    }
    ~CommaLocale() { restore(); }
    bool active() const { return active_; }

private:
    bool use(const char* name)
    {
        active_ = std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',';
        return active_;
    }

    bool buildLocale()
    {
        std::string charmap = "<code_set_name> KQVASCII\n<comment_char> %\n<escape_char> /\n"
                              "<mb_cur_min> 1\n<mb_cur_max> 1\nCHARMAP\n";
        char line[32];
        for (int c = 0; c < 128; ++c) {
            std::snprintf(line, sizeof line, "<U%04X> /x%02x\n", c, c);
            charmap += line;
        }
        charmap += "END CHARMAP\n";
        folder_.write("ascii.cm", charmap);
        folder_.write("comma.src", "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\n"
                                   "END LC_NUMERIC\n");
        const std::string command = "localedef -c -f '" + folder_.path("ascii.cm") + "' -i '" +
                                    folder_.path("comma.src") + "' '" + folder_.path("kqv_COMMA") +
                                    "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1)
            return false;
        setenv("LOCPATH", folder_.path("").c_str(), 1);
        return use("kqv_COMMA");
    }

    void restore()
    {
        std::setlocale(LC_ALL, previous_.c_str());
        if (hadLocPath_)
            setenv("LOCPATH", previousLocPath_.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }

    TempFolder folder_;
    std::string previous_;
    std::string previousLocPath_;
    bool hadLocPath_ = false;
    bool active_ = false;
};

} // namespace kqvtest
