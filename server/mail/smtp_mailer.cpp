/*
 * Hands each mail to an SMTP server in one blocking libcurl transfer. The message is formatted in
 * full first, then libcurl pulls it through readChunk. Each send uses its own handle, so calls
 * share only the settings fixed at construction.
 */
#include "mail/smtp_mailer.h"

#include "common/encoding.h"
#include "common/random.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <curl/curl.h>
#include <stdexcept>

namespace {
struct Upload
{
    std::string text;
    std::size_t offset = 0;
};

// libcurl calls this until it returns 0, which marks the end of the mail. With 20 bytes of text
// and room for 16, the calls return 16, 4 and 0.
std::size_t readChunk(char *buffer, std::size_t size, std::size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const std::size_t n = std::min(size * count, upload->text.size() - upload->offset);
    std::memcpy(buffer, upload->text.data() + upload->offset, n);
    upload->offset += n;
    return n;
}

std::string envelopeAddress(const std::string &address)
{
    const auto open = address.find('<');
    const auto close = address.find('>', open);
    if (open != std::string::npos && close != std::string::npos)
        return address.substr(open, close - open + 1);
    return "<" + address + ">";
}
} // namespace

SmtpMailer::SmtpMailer(std::string url, std::string user, std::string password, std::string from)
    : m_url(std::move(url))
    , m_user(std::move(user))
    , m_password(std::move(password))
    , m_from(std::move(from))
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

void SmtpMailer::send(const MailMessage &message)
{
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    // Formatting may throw on a bad header, so it happens before there is a curl handle or list to
    // free.
    Upload upload {formatMail(message, m_from, hexEncode(randomBytes(8)) + "@velandra", date)};

    CURL *curl = curl_easy_init();
    if (!curl)
        throw std::runtime_error("libcurl could not start");
    curl_slist *recipients = curl_slist_append(nullptr, envelopeAddress(message.to).c_str());
    const std::string from = envelopeAddress(m_from);
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    // With a user set, the transfer fails unless it is encrypted, so the password is not sent in
    // the clear. Without one, plain text is accepted when TLS is not offered.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(m_user.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    if (!m_user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    // libcurl keeps the pointer to this list without copying it, so it is freed only after the
    // transfer.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Keeps libcurl from using signals for timeouts, which would be unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    // Checked after the cleanup so that a failed delivery leaks nothing.
    if (rc != CURLE_OK)
        throw std::runtime_error(std::string("SMTP delivery failed: ") + curl_easy_strerror(rc));
}
