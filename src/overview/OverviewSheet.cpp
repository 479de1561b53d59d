#include "overview/OverviewSheet.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>

namespace tpv::overview {
namespace {

QString escaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

/// A table across the page: the columns at the widths given (in percent),
/// all but the last of the cells; the last, what is wrong with the row, on
/// a line of its own under it, across the page, so that no column is
/// squeezed for it.
QString table(const std::vector<std::string>& headings, const std::vector<int>& widths,
    const std::vector<std::vector<std::string>>& rows)
{
    const std::size_t shown = headings.size() - 1;
    QString html = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (std::size_t c = 0; c < shown; ++c)
        html += QStringLiteral("<th align=\"left\" width=\"%1%\" bgcolor=\"#e6e6e6\">%2</th>")
                    .arg(widths[c])
                    .arg(escaped(headings[c]));
    html += QStringLiteral("</tr>");
    for (const auto& row : rows) {
        const std::string& problems = row[shown];
        const QString opening = problems.empty() ? QStringLiteral("<tr>") : QStringLiteral("<tr bgcolor=\"#f8d7da\">");
        html += opening;
        for (std::size_t c = 0; c < shown; ++c)
            html += QStringLiteral("<td>%1</td>").arg(escaped(row[c]));
        html += QStringLiteral("</tr>");
        if (!problems.empty())
            html += opening
                + QStringLiteral("<td colspan=\"%1\"><b>%2:</b> %3</td></tr>")
                      .arg(shown)
                      .arg(escaped(headings[shown]), escaped(problems));
    }
    return html + QStringLiteral("</table>");
}

} // namespace

bool writeSheet(const data::Overview& overview, const data::ReportInfo& info, const QString& path, QString* why)
{
    // The writer says nothing of a file it cannot make: it is tried first.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    file.close();

    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Instalación Quorvane TPV"));
    writer.setCreator(QStringLiteral("tpvconf"));

    std::vector<std::vector<std::string>> terminals, scales;
    for (const data::TerminalSummary& t : overview.terminals)
        terminals.push_back(data::columns(data::cellsOf(t, overview.problems)));
    for (const data::ScaleSummary& s : overview.scales)
        scales.push_back(data::columns(data::cellsOf(s, overview.problems)));
    QString html
        = QStringLiteral("<h2>Instalación Quorvane TPV</h2><p>Fecha: %1 (UTC)<br>Carpeta de unidades: %2<br>"
                         "Conexión: %3 &nbsp; Servidor: %4 &nbsp; Catálogo: %5</p>")
              .arg(escaped(info.generated), escaped(info.driveRoot), escaped(info.engine.empty() ? "—" : info.engine),
                  escaped(info.server.empty() ? "—" : info.server), escaped(info.catalog.empty() ? "—" : info.catalog));
    html += QStringLiteral("<h3>Terminales (%1)</h3>").arg(overview.terminals.size());
    html += table(data::kTerminalHeadings, { 5, 12, 17, 15, 13, 15, 11, 12 }, terminals);
    html += QStringLiteral("<h3>Básculas (%1)</h3>").arg(overview.scales.size());
    html += table(data::kScaleHeadings, { 9, 9, 30, 12, 10, 14, 16 }, scales);
    html += QStringLiteral("<h3>Problemas: %1</h3><ul>").arg(escaped(data::summaryLine(overview)));
    for (const data::Problem& p : overview.problems)
        html += QStringLiteral("<li><b>%1</b> %2: %3</li>")
                    .arg(QString::fromLatin1(data::severityName(p.severity)), escaped(p.subject), escaped(p.text));
    html += QStringLiteral("</ul>");

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    document.setDefaultFont(font);
    // Laid out at the writer's own resolution: a point on the sheet is a
    // point, whatever the screen's resolution.
    document.documentLayout()->setPaintDevice(&writer);
    document.setHtml(html);
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    document.print(&writer);
    return true;
}

} // namespace tpv::overview
