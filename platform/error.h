// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <exception>

// The one exception type of the program: carries the text to show the user.
// Thrown by services, caught where the user's action is handled.
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
