#pragma once
// Route tables for notifications: which notification type, from which
// control, a window, page or panel takes. Controls that exist once per index
// are named prefix + decimal index ("DPI_slider_3"); a row for them names the
// prefix. Rows are tried in order; the first that matches wins.
//
// A row type is any struct with the members `type` (the notification type),
// `name` (the sender, or its prefix ending in '_') and `match`; each table's
// owner adds what it does with the notification.

#include <QString>

#include <span>
#include <string_view>

enum class NameMatch {
    Exact,       // the whole name, without regard to case
    ExactCase,   // the whole name, case counts
    Indexed,     // prefix + decimal index (prefix without regard to case)
    IndexedCase, // the same, case counts
    StartsWith,  // any name that begins with the text (case counts)
};

struct ControlName {
    QString prefix;  // up to and including the last underscore; the whole name without one
    int index = -1;  // the decimal number after it; -1 when there is none
};
// "DPI_slider_3" -> {"DPI_slider_", 3}; "closebtn" -> {"closebtn", -1};
// "key_x" -> {"key_", -1}.
ControlName SplitControlName(const QString& name);

QLatin1StringView RouteText(std::string_view text);

// Whether a row's type, name and match take this notification; `split` is
// SplitControlName(sender).
bool RouteMatches(std::string_view type, std::string_view name, NameMatch match, const QString& eventType,
                  const QString& sender, const ControlName& split);

// The first row of `rows` for this notification type and sender, or nullptr.
template <typename Row>
const Row* FindRoute(std::span<const Row> rows, const QString& type, const QString& sender)
{
    const ControlName split = SplitControlName(sender);
    for (const Row& row : rows) {
        if (RouteMatches(row.type, row.name, row.match, type, sender, split))
            return &row;
    }
    return nullptr;
}
