/*
 * Splits a control name into a prefix and a trailing index once per lookup, then tests route rows
 * against a notification: the type must match exactly, then the name is compared in the way the
 * row's NameMatch asks.
 */
#include "ui/notify_route.h"

#include <algorithm>

ControlName SplitControlName(const QString& name)
{
    // More digits than an int holds are no index.
    constexpr qsizetype kMaxIndexDigits = 9;
    // Only the last underscore counts: "a_b_12" gives {"a_b_", 12}, "a_007" gives 7, and an empty
    // or non-digit tail, as in "key__" or "key_x", leaves index -1.
    const qsizetype underscore = name.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0)
        return {name, -1};
    ControlName split{name.left(underscore + 1), -1};
    const QString rest = name.mid(underscore + 1);
    const bool digits = !rest.isEmpty() && rest.size() <= kMaxIndexDigits &&
                        std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits)
        split.index = rest.toInt();
    return split;
}

QLatin1StringView RouteText(std::string_view text)
{
    // Views the row's bytes as Latin-1 without copying; the view lives only as long as the text it
    // wraps.
    return QLatin1StringView(text.data(), static_cast<qsizetype>(text.size()));
}

bool RouteMatches(std::string_view type, std::string_view name, NameMatch match, const QString& eventType,
                  const QString& sender, const ControlName& split)
{
    if (eventType != RouteText(type))
        return false;
    const QLatin1StringView text = RouteText(name);
    switch (match) {
    case NameMatch::Exact:
        return sender.compare(text, Qt::CaseInsensitive) == 0;
    case NameMatch::ExactCase:
        return sender == text;
    case NameMatch::Indexed:
        // An index of -1 never matches an Indexed row, so "key_x" is not taken by a row for
        // "key_".
        return split.index >= 0 && split.prefix.compare(text, Qt::CaseInsensitive) == 0;
    case NameMatch::IndexedCase:
        return split.index >= 0 && split.prefix == text;
    case NameMatch::StartsWith:
        return sender.startsWith(text);
    }
    return false;
}
