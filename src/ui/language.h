#pragma once

#include <QTranslator>

namespace hestrel::ui {

// The windows speak Chinese whatever language the session speaks: Qt's own dialogs take their
// dates, sizes and file types from the locale (2026/12/17, 纯文本文档). Called before the
// application object is made, which reads the locale once.
void chooseChineseLocale();
// The system's part of it, which Qt's file dialogs read (QLocale::system()): the session's locale
// on Linux, a locale the program installs on Windows.
void chooseChineseSystemLocale();

// Qt's own words in Chinese (the file dialogs' buttons and columns, the command line's messages):
// Qt's Chinese catalogue where the system has it, and our own words where it leaves English.
class QtTexts : public QTranslator {
public:
    // Loads Qt's catalogue; returns whether it was there. Our own words hold either way.
    bool loadCatalogue();
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
};

}  // namespace hestrel::ui
