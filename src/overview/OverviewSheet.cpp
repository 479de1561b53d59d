#include "overview/OverviewSheet.h"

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

QString table(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
    const std::vector<bool>& marked)
{
    QString html = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    for (const auto& heading : headings)
        html += QStringLiteral("<th align=\"left\" bgcolor=\"#e6e6e6\">%1</th>").arg(escaped(heading));
    html += QStringLiteral("</tr>");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        html += marked[r] ? QStringLiteral("<tr bgcolor=\"#f8d7da\">") : QStringLiteral("<tr>");
        for (const auto& cell : rows[r])
            html += QStringLiteral("<td>%1</td>").arg(escaped(cell));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

bool hasProblem(const data::Overview& overview, const std::string& subject)
{
    for (const data::Problem& p : overview.problems) {
        if (p.subject == subject)
            return true;
    }
    return false;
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
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
        QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Instalación Quorvane TPV"));
    writer.setCreator(QStringLiteral("tpvconf"));

    std::vector<std::vector<std::string>> terminals, scales;
    std::vector<bool> terminalMarks, scaleMarks;
    for (const data::TerminalSummary& t : overview.terminals) {
        terminals.push_back(data::columns(data::cellsOf(t, overview.problems)));
        terminalMarks.push_back(hasProblem(overview, "TPV " + t.code));
    }
    for (const data::ScaleSummary& s : overview.scales) {
        scales.push_back(data::columns(data::cellsOf(s, overview.problems)));
        scaleMarks.push_back(hasProblem(overview, "Báscula " + std::to_string(s.code)));
    }
    QString html = QStringLiteral("<h2>Instalación Quorvane TPV</h2><p>Fecha: %1 (UTC)<br>Carpeta de unidades: %2<br>"
                                  "Conexión: %3 &nbsp; Servidor: %4 &nbsp; Catálogo: %5</p>")
                       .arg(escaped(info.generated), escaped(info.driveRoot), escaped(info.engine.empty() ? "—" : info.engine),
                           escaped(info.server.empty() ? "—" : info.server),
                           escaped(info.catalog.empty() ? "—" : info.catalog));
    html += QStringLiteral("<h3>Terminales (%1)</h3>").arg(overview.terminals.size());
    html += table(data::kTerminalHeadings, terminals, terminalMarks);
    html += QStringLiteral("<h3>Básculas (%1)</h3>").arg(overview.scales.size());
    html += table(data::kScaleHeadings, scales, scaleMarks);
    html += QStringLiteral("<h3>Problemas: %1</h3><ul>").arg(escaped(data::summaryLine(overview)));
    for (const data::Problem& p : overview.problems)
        html += QStringLiteral("<li><b>%1</b> %2: %3</li>")
                    .arg(QString::fromLatin1(data::severityName(p.severity)), escaped(p.subject), escaped(p.text));
    html += QStringLiteral("</ul>");

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    document.setDefaultFont(font);
    document.setHtml(html);
    document.setPageSize(writer.pageLayout().paintRect(QPageLayout::Point).size());
    document.print(&writer);
    return true;
}

} // namespace tpv::overview
