/*
 * Turns gate host names into IPv4 text and keeps a per-host cache of resolved addresses.
 * ResolveHostAddress passes IPv4 literals straight through. For other names it runs a host lookup
 * inside a nested event loop, which ends on the lookup's answer or on a deadline timer, and keeps
 * the last IPv4 address the answer lists. TServerConnectList owns its entries through unique
 * pointers, so the pointers and references it hands out stay valid as entries are added.
 * IsIPv4Address compiles its expression once, on first use, and reuses it for every later call.
 */
#include "protocol/GateAddress.h"

#include "base/NestedWait.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <stdexcept>

namespace zelto {
namespace {

// The pattern is UTF-16 text to match the 16-bit code unit width chosen above, so QString's
// utf16() buffer can be matched without conversion.
const char16_t kIPv4Expression[] =
    u"((?:(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d)))\\.){3}(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d))))";

pcre2_code *CompileIPv4Expression()
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    // Compiled with no options; the static in IsIPv4Address runs this, so a compile failure
    // surfaces as a logic_error from the first IsIPv4Address call.
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kIPv4Expression), PCRE2_ZERO_TERMINATED, 0,
        &error, &offset, nullptr);
    if (!code)
        throw std::logic_error("the IPv4 expression does not compile");
    return code;
}

// When the answer lists several IPv4 addresses, each overwrites the previous one and the last
// wins; an answer with none, or a failed lookup, yields an empty string.
QString LastIPv4Address(const QHostInfo &info)
{
    QString last;
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            last = address.toString();
    }
    return last;
}

} // namespace

TServerConnectInfo *TServerConnectList::GetServer(const QString &address)
{
    // An entry is found by the name it was added under or by the address resolved for it.
    for (const auto &entry : m_entries) {
        if (entry->FDomain == address || entry->FIP == address)
            return entry.get();
    }
    return nullptr;
}

// Appends without checking for an existing entry, so callers look up with GetServer first; the
// returned reference stays valid because each entry lives behind its own unique pointer.
TServerConnectInfo &TServerConnectList::AddDomain(const QString &domain)
{
    m_entries.push_back(std::make_unique<TServerConnectInfo>());
    m_entries.back()->FDomain = domain;
    return *m_entries.back();
}

QString ResolveHostAddress(const QString &host, int deadlineMs)
{
    // An empty host gives an empty address without any lookup.
    if (host.isEmpty())
        return QString();
    const QHostAddress literal(host);
    if (literal.protocol() == QAbstractSocket::IPv4Protocol)
        return literal.toString();
    QEventLoop wait;
    QString result;
    bool answered = false;
    // The lambda captures locals by reference; binding it to wait as its context object means Qt
    // drops the callback once wait is destroyed.
    const int lookup = QHostInfo::lookupHost(host, &wait, [&](const QHostInfo &info) {
        result = LastIPv4Address(info);
        answered = true;
        wait.quit();
    });
    // The answer may already have come during lookupHost; only otherwise does the loop run, ended
    // by the answer's quit or the deadline timer, whichever is first.
    if (!answered) {
        QTimer::singleShot(deadlineMs, &wait, &QEventLoop::quit);
        WaitInNestedLoop(wait);
    }
    // On timeout the lookup is aborted so a late answer is dropped, and the result stays empty.
    if (!answered)
        QHostInfo::abortHostLookup(lookup);
    return result;
}

bool IsIPv4Address(const QString &text)
{
    // A function-local static, initialised on the first call and never freed.
    static pcre2_code *const expression = CompileIPv4Expression();
    pcre2_match_data *match = pcre2_match_data_create_from_pattern(expression, nullptr);
    // The length is given in UTF-16 code units, so no terminator is needed; PCRE2_NOTEMPTY rejects
    // an empty match, so an empty string never counts as an address.
    const int found = pcre2_match(expression, reinterpret_cast<PCRE2_SPTR>(text.utf16()), PCRE2_SIZE(text.size()),
        0, PCRE2_NOTEMPTY, match, nullptr);
    pcre2_match_data_free(match);
    // pcre2_match returns a negative code for no match or an error, and zero or a positive count
    // on a match.
    return found >= 0;
}

} // namespace zelto
