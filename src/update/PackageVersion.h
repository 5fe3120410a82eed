#pragma once

#include <QString>

#include <optional>

// The version documents of the client packages: a JSON object whose member "version" holds a
// dotted version text. The local copy of a document is the last one the server sent.
namespace zelto {

// What the first-aid run leaves as its local document once it has used the carried tool.
inline constexpr char kVersionZeroDocument[] = "{\"version\": 0}";

// True when `remote` counts as newer than `local`: always for an empty `local`; otherwise when
// any part of `remote` (parts separated by "." or a space, empty ones skipped) is greater than
// the part of `local` at the same place, taken as whole numbers (0 when not a number or
// missing). Later parts count even when an earlier one is smaller: 2.0 against 1.5 is newer.
bool RemoteVersionIsNewer(const QString &local, const QString &remote);

// The "version" member as text (a number in its shortest decimal form); nothing when the text
// is not a JSON object with such a member.
std::optional<QString> DocumentVersion(const QString &documentText);

// The version of the local document at `path`; empty when there is none or it is damaged,
// so that whatever the server announces counts as newer.
QString LocalDocumentVersion(const QString &path);

// Replaces the local document with `text`, as lines ending in CR LF. Throws
// std::runtime_error when the file cannot be written.
void SaveVersionDocument(const QString &path, const QString &text);

} // namespace zelto
