#pragma once

#include <QString>
#include <string>

// The one crossing between the windows' Unicode and the GBK bytes of the calculation.
namespace hestrel::ui {

QString fromGbk(const std::string& gbkText);

// Throws the Error that names the first character GBK cannot hold.
std::string toGbk(const QString& text);

// A file's path as the program's file layer takes it, UTF-8 on every system; and back.
std::string localPath(const QString& path);
QString userPath(const std::string& path);

// Message texts of the core are UTF-8.
inline QString fromMessage(const char* message) {
    return QString::fromUtf8(message);
}

}  // namespace hestrel::ui
