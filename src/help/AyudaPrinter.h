#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

namespace Ui {
class AyudaPrinter;
}

namespace tpv::data {
class CompatiblePrinters;
}

namespace tpv::help {

class CompatiblePrintersModel;

/// The compatible-printers window: the printers of the catalogue in a grid
/// sortable by column; a double click or Enter chooses one, Escape or
/// "Salir" chooses none.
class AyudaPrinter final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AyudaPrinter)

public:
    /// Load: its own connections to the system and work databases.
    explicit AyudaPrinter(QWidget* parent = nullptr);
    ~AyudaPrinter() override;

    /// How the activation ended.
    enum class Listed {
        Printers, // the grid holds the list
        None, // the catalogue is empty: told, the window closes
        Failed, // a database error: told, the window stays with an empty list
    };
    /// Activation: the work table made afresh and filled with the printers
    /// that match, the window at the top-left corner of the screen, the
    /// first row current and the grid in focus.
    Listed activar(const QString& modoAyuda, const QString& prefix);

    /// The code chosen, "" when none was.
    const QString& impresoraElegida() const { return m_impresoraElegida; }

    /// A double click on a row, or Enter in the grid: its code is chosen.
    void gayu_DblClick();
    /// A heading click: the list sorted by that column.
    void sortBy(int column);

private:
    std::unique_ptr<Ui::AyudaPrinter> m_ui;
    std::unique_ptr<data::CompatiblePrinters> m_data;
    CompatiblePrintersModel* m_model;
    QString m_impresoraElegida;
};

/// Opens the compatible-printers window modally with a search mode ("0"
/// by code, "1" by description) and the text the operator already typed,
/// and returns the code chosen, or nothing when none was.
std::optional<QString> choosePrinter(QWidget* parent, const QString& modoAyuda, const QString& prefix);

} // namespace tpv::help
