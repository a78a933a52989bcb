/*
 * Checks that formatting, logging and parsing give the same text and values when the process uses
 * a comma as its decimal mark. A guard object builds and selects such a locale for the length of
 * the test, and a plain snprintf shows that the comma is really in force. The project's own
 * functions then run under it, and the guard's destructor puts the "C" numeric locale back.
 */
#include "platform/ini/IniDocument.h"
#include "platform/log/Log.h"
#include "platform/text/StringUtils.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Switches the process to a locale whose decimal mark is ",", compiled into
// a temporary folder, and back to "C" afterwards.
class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before localedef reads it.
        std::ofstream(folder_ / "comma.def") << "LC_NUMERIC\n"
                                                "decimal_point \"<U002C>\"\n"
                                                "thousands_sep \"<U002E>\"\n"
                                                "grouping 3;3\n"
                                                "END LC_NUMERIC\n";
        const std::string command = "localedef -c -i '" + (folder_ / "comma.def").string() + "' -f UTF-8 '" +
                                    (folder_ / "comma.UTF-8").string() + "' >/dev/null 2>&1";
        // localedef reports the categories we left out; the result is
        // judged by whether the locale can be selected.
        [[maybe_unused]] const int status = std::system(command.c_str());
        // LOCPATH has to be set before setlocale, which looks there for the compiled folder.
        setenv("LOCPATH", folder_.path().c_str(), 1);
        active_ = std::setlocale(LC_NUMERIC, "comma.UTF-8") != nullptr;
    }
    ~CommaDecimalLocale()
    {
        // The locale is deselected first, while folder_ still exists, because members are
        // destroyed after this body.
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return active_; }

private:
    TestSupport::TempDir folder_;
    bool active_ = false;
};

std::string printfInProcessLocale(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

TEST(LocaleIndependence, NumbersIgnoreTheProcessLocale)
{
    CommaDecimalLocale locale;
    // A successful setlocale does not prove that the comma is used, so the output is checked too.
    if (!locale.active() || printfInProcessLocale(1.5) != "1,5")
        GTEST_SKIP() << "no comma-decimal locale could be made on this machine";

    EXPECT_EQ(formatString("%.1f|%d|%g", 1.5, 1234567, 0.25), "1.5|1234567|0.25");
    // The caller's thread is back in the process locale afterwards.
    EXPECT_EQ(printfInProcessLocale(1.5), "1,5");

    EXPECT_EQ(formatLogLine(1234, "m"), "[1.234000s]:m\n");
    testing::internal::CaptureStderr();
    logMessage("value %.2f", 0.5);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(line.find(','), std::string::npos) << line;
    EXPECT_NE(line.find("value 0.50\n"), std::string::npos) << line;

    std::int32_t parsed = 0;
    EXPECT_TRUE(parseInteger("-1234", parsed));
    EXPECT_EQ(parsed, -1234);
    // The fallbacks 0 and false differ from the expected 31 (0x1F is 16 + 15) and true, so a
    // failed lookup cannot pass.
    const IniDocument document(std::string_view("n=0x1F\nb=on"));
    EXPECT_EQ(document.getInteger("", "n", 0), 31);
    EXPECT_TRUE(document.getBoolean("", "b", false));
}

}  // namespace
