/*
 * Records the latest text and a running count, then passes the request on by signal; hiding leaves
 * both untouched.
 */
#include "app/shell/notices.h"

Notices::Notices(QObject *parent)
    : QObject(parent)
{ }

void Notices::show(const QString &text, int durationMs, Style style)
{
    m_lastText = text;
    ++m_shownCount;
    emit noticeShown(text, durationMs, style);
}

void Notices::hide()
{
    emit hideRequested();
}
