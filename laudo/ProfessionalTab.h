#pragma once

#include "store/LaudoRecord.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace laudo {

// The tab "Responsável técnico": who assessed the company and signs the
// laudo. The ART is asked of engineers only.
class ProfessionalTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfessionalTab)

public:
    explicit ProfessionalTab(QWidget *parent = nullptr);
    ~ProfessionalTab() override;

    void showProfessional(const store::LaudoProfessional &professional);
    store::LaudoProfessional typed() const;

private:
    void askArtOfEngineersOnly();

    QLineEdit *txtNome_ = nullptr;
    QComboBox *cboProfissao_ = nullptr;
    QLineEdit *txtRegistro_ = nullptr;
    QLineEdit *txtArt_ = nullptr;
    QLineEdit *txtCpf_ = nullptr;
};

} // namespace laudo
