#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/error.h"

class QTranslator;

namespace hestrel::app {

// What the program was asked to do on its command line: open the windows (with a report to open
// at start), or one of the modes that write to a file or standard output and need no display.
struct CommandLine {
    enum class Mode {
        Windows,
        Summary,
        Check,
        Pdf,
        Recompute,
        Compare,
        Xlsx,
        Help,
        Version,
        Invalid
    };
    Mode mode = Mode::Windows;
    QStringList files;             // the report (and for Pdf the file to write) named on the line
    std::optional<Error> problem;  // why an invalid line is invalid, for standard error
    bool summary = false;          // with --pdf: the summary's pages rather than the report's
    QStringList settings;          // with --recompute: the project's values to set, KEY=VALUE each
    bool compare = false;  // with --xlsx: the comparison of two reports rather than a report
};

// Reads the arguments (the program's name first) without an application object, so that the
// mode decides which application object and window system the run needs.
// `qtTexts` gives the parser's messages in Chinese.
CommandLine parseCommandLine(const QStringList& arguments, const QTranslator& qtTexts);

// The text of --help and --version.
QString helpText();
QString versionText();

}  // namespace hestrel::app
