/*
 * Shows trial progress on a label and drops late reports. A counter advances with each record
 * change, started takes a snapshot of it, and finished writes only while that snapshot still
 * matches.
 */
#include "records/TrialLine.h"

#include <QLabel>

namespace tpv::records {

TrialLine::TrialLine(QLabel* label)
    : m_label(label)
{
}

void TrialLine::recordChanged()
{
    ++m_record;
    m_label->clear();
}

void TrialLine::started(const QString& text)
{
    m_trialRecord = m_record;
    m_label->setText(text);
}

void TrialLine::finished(const QString& report)
{
    if (m_trialRecord == m_record)
        m_label->setText(report);
}

void TrialLine::refused(const QString& why)
{
    m_label->setText(why);
}

} // namespace tpv::records
