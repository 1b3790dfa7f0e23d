/*
 * Builds the text of a mail, refusing header values with line breaks and normalising the line ends
 * of the body.
 */
#include "mail/mailer.h"

#include <stdexcept>

namespace {
// A header value must never let a caller start a new header.
std::string headerValue(const std::string &value)
{
    if (value.find_first_of("\r\n") != std::string::npos)
        throw std::runtime_error("mail header contains a line break");
    return value;
}

// Both "a\nb" and "a\r\nb" become "a\r\nb", as each '\r' is dropped and each '\n' expanded. A lone
// '\r' disappears.
std::string withCrlf(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "\r\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}
} // namespace

std::string formatMail(
    const MailMessage &message, const std::string &from, const std::string &messageId, const std::string &date)
{
    // The empty line after the last header starts the body, where line breaks are harmless to the
    // headers.
    return "From: " + headerValue(from) + "\r\nTo: " + headerValue(message.to)
        + "\r\nSubject: " + headerValue(message.subject) + "\r\nDate: " + headerValue(date) + "\r\nMessage-ID: <"
        + headerValue(messageId) + ">\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
        + "Content-Transfer-Encoding: 8bit\r\n\r\n" + withCrlf(message.body);
}
