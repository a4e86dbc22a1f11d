#pragma once

#include "store/LaudoRecord.h"

#include <QWidget>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;

namespace laudo {

// The tab "Empresa": the company's CNPJ, address and main CNAE subclass and
// the place of the assessment (its groups of workers are on "Avaliação"). The name
// is the company form's, not this tab's.
class CompanyTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanyTab)

public:
    explicit CompanyTab(QWidget *parent = nullptr);
    ~CompanyTab() override;

    void showCompany(const store::LaudoCompany &company);
    // As typed; the checks normalise it.
    store::LaudoCompany typed() const;

private:
    void buildTab();
    void offerCnaeCompletions(const QString &typed);
    void describeCnae();
    // The place follows the address until the user types one.
    void proposePlace();

    QLineEdit *txtCnpj_ = nullptr;
    QLineEdit *txtLogradouro_ = nullptr;
    QLineEdit *txtNumero_ = nullptr;
    QLineEdit *txtComplemento_ = nullptr;
    QLineEdit *txtBairro_ = nullptr;
    QLineEdit *txtMunicipio_ = nullptr;
    QComboBox *cboUf_ = nullptr;
    QLineEdit *txtCep_ = nullptr;
    QLineEdit *txtCnae_ = nullptr;
    QLabel *lblCnaeDescricao_ = nullptr;
    QLineEdit *txtLocalMunicipio_ = nullptr;
    QComboBox *cboLocalUf_ = nullptr;
    QCompleter *cnaeCompleter_ = nullptr;
    QStandardItemModel *cnaeCompletions_ = nullptr;
    bool placeTyped_ = false;
};

} // namespace laudo
