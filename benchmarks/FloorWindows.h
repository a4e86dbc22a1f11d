#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace floor_store {
class Connection;
}
namespace report {
struct ReportContent;
}

// The floors of the windows: for each window of the program, a dialog with
// the same number and kinds of widgets, the same texts, fonts, pictures and
// layout, built straight with Qt in the least costly way that looks the same
// (colours through palettes), and reaching the file only through the raw
// SQLCipher of floor_store. Only the program's plain data (texts, keys,
// scores, band colours) is borrowed.
namespace floors {

// The company form's floor: the frame with the date, name and branch boxes
// and their captions, the three command buttons; the name and branch read in
// one query, and saved with the date in one committed update.
class CompanyDialog final : public QDialog {
public:
    explicit CompanyDialog(floor_store::Connection &store, QWidget *parent = nullptr);
    void load();
    void setCompany(const QString &name, const QString &branch);
    void save();

private:
    floor_store::Connection &store_;
    QLineEdit *date_ = nullptr;
    QLineEdit *name_ = nullptr;
    QLineEdit *branch_ = nullptr;
};

// Floor (b): the screening form's fifteen questions, option frames, help and
// command buttons. "Não" on question N stores 0 in every row of the hazard's
// run; the resets of the loading are committed together, once, as the
// program's are. Without `resets` it stores nothing, which shows what those
// writes cost.
class ScreeningDialog final : public QDialog {
public:
    explicit ScreeningDialog(floor_store::Connection &store, bool resets = true,
                             QWidget *parent = nullptr);

    // Reads the fifteen stored answers in one query and sets the options,
    // running "Não" for each one stored as such, in one transaction.
    void load();
    // Clicks "Sim" or "Não" on question `hazard`, as a user would.
    void answer(int hazard, bool sim);
    // Stores the fifteen answers shown, in one transaction.
    void saveAnswers();

private:
    void chooseNao(int hazard);

    floor_store::Connection &store_;
    bool resets_;
    std::array<QLabel *, 15> labels_{};
    std::array<QRadioButton *, 15> sim_{};
    std::array<QRadioButton *, 15> nao_{};
};

// A questionnaire window's floor: the hazard's questions with their option
// frames in a grid, its pictures and footnotes, and the exit button, which
// stores the chosen scores one committed row at a time.
class QuestionnaireDialog final : public QDialog {
public:
    QuestionnaireDialog(floor_store::Connection &store, int hazard, QWidget *parent = nullptr);

    // The first option of every question, as a user choosing them would.
    void answerAll();
    QPushButton *exitButton() const { return exit_; }

private:
    struct Row {
        QRadioButton *first = nullptr;
        std::vector<std::pair<QRadioButton *, int>> scored;
    };
    void storeChoices();

    floor_store::Connection &store_;
    int baseKey_;
    std::vector<Row> rows_;
    QPushButton *exit_ = nullptr;
};

// The results window's floor: the question captions and result boxes of the
// fifteen hazards, the buttons, the printer list; the grades come from one
// query over the stored scores.
class ResultsDialog final : public QDialog {
public:
    explicit ResultsDialog(floor_store::Connection &store, QWidget *parent = nullptr);
    void load();

private:
    floor_store::Connection &store_;
    std::array<QLabel *, 15> boxes_{};
    QComboBox *printers_ = nullptr;
};

// The laudo window's floor: the same three tabs of captions and boxes, the
// same choices and buttons; the hazards found come from one query over the
// answers and the stored scores, and fill the list.
class LaudoDialog final : public QDialog {
public:
    explicit LaudoDialog(floor_store::Connection &store, QWidget *parent = nullptr);
    void load();

private:
    floor_store::Connection &store_;
    QListWidget *agents_ = nullptr;
};

// Floor (c): the report's texts, rectangles and pictures, the same number of
// each with the same fonts and places, drawn with one QPainter on a PDF
// writer: A4 pages in the report's orientations, landscape then portrait (and
// the laudo's portrait pages after them, when it has any).
class ReportDrawing {
public:
    enum class Format { Plain, Archival }; // Archival: PDF/A-1b

    explicit ReportDrawing(const report::ReportContent &content);
    void writePdf(const QString &path, Format format = Format::Plain) const;
    int textCount() const;
    int boxCount() const;
    int pictureCount() const;
    int pictureTextCount() const;

private:
    struct Text {
        int page;
        int x;
        int y;
        QString text;
        QString font;
        double size;
        bool bold;
    };
    struct Box {
        int page;
        int x1, y1, x2, y2;
    };
    // A picture as the least drawing of it: its shapes through the SVG
    // renderer, its texts with the painter (Qt's SVG renderer would draw them
    // as glyph outlines), their places worked out beforehand.
    struct PictureText {
        QPointF baseline; // view box units
        QString text;
        QFont font;
        QColor fill;
    };
    struct Picture {
        int page;
        QByteArray shapes;
        QRectF viewBox;
        std::vector<PictureText> texts;
        int left, top, width, height;
    };
    std::vector<Text> texts_;
    std::vector<Box> boxes_;
    std::vector<Picture> pictures_;
    std::vector<bool> landscape_; // one a page, first page first
};

} // namespace floors
