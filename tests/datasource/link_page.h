// The page the data server's point and link pages answer with, read back from the file the
// desktop would have been handed: the method, the raw query and each parameter decoded.
#pragma once

#include "tests/main/test_support.h"

#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct LinkPage {
    QString method;
    QString query;
    std::vector<std::pair<QString, QString>> parameters;
};

inline QString UnescapeHtml(QString text)
{
    return text.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&#x27;", "'")
        .replace("&amp;", "&");
}

// The page in the file a launched location (file://...) names.
inline LinkPage ReadLinkPage(const std::string& launchedLocation)
{
    const std::string file = QUrl(QString::fromStdString(launchedLocation)).toLocalFile().toStdString();
    const std::vector<unsigned char> bytes = ReadBytes(file);
    const QString html = QString::fromUtf8(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    const auto span = [&html](const char* name) {
        const QRegularExpression pattern(QString("<span class=\"%1\">([^<]*)</span>").arg(name));
        return UnescapeHtml(pattern.match(html).captured(1));
    };
    LinkPage page;
    page.method = span("method");
    page.query = span("query");
    static const QRegularExpression row("<td class=\"name\">([^<]*)</td><td class=\"value\">([^<]*)</td>");
    for (auto it = row.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        page.parameters.emplace_back(UnescapeHtml(match.captured(1)), UnescapeHtml(match.captured(2)));
    }
    return page;
}

} // namespace testsupport
