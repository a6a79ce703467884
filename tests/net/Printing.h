#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable failure output for raw requests and texts (gtest otherwise prints byte lists).
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
