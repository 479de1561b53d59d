#pragma once

#include <QString>

class QLabel;

namespace tpv::records {

/// The result line of a panel's device trial ("Probar impresora", "Abrir
/// cajón", "Leer peso"). A result belongs to the record the trial was
/// started for: one that comes once another record is on the panel (a
/// lookup, a reset) is dropped.
class TrialLine {
public:
    explicit TrialLine(QLabel* label);

    /// Another record on the panel: the line empties, and a trial on its
    /// way no longer reports here.
    void recordChanged();
    /// A trial starts for the record on the panel, and says so.
    void started(const QString& text);
    /// A trial's report, shown while its record is on the panel.
    void finished(const QString& report);
    /// Why a trial could not start, at once.
    void refused(const QString& why);

private:
    QLabel* m_label;
    int m_record = 0;
    int m_trialRecord = -1;
};

} // namespace tpv::records
