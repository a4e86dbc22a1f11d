#pragma once

#include <span>

// The fifteen detailed questionnaires as constant data. One window class
// (QuestionnaireForm) builds frmTela1..frmTela15 from these tables. The base key
// and the number of questions of each window come from the hazard catalogue; the
// tables here must agree with it (a test checks that).
namespace questionnaires {

struct ThirdOption {
    const char *caption =
        nullptr; // "Não sei", "Não Sei", "Nem sempre", "Não necessário", "Não todos"
    int score = 0;
};

struct Question {
    const char *text;    // UTF-8, exactly as shown (double blanks, U+00A0 written as \u00A0)
    int simScore;        // opt<q>S "Sim"
    int naoScore;        // opt<q>N "Não"
    ThirdOption third;   // opt<q>NS, caption nullptr when the question has two options
    int labelNumber = 0; // object name Label<labelNumber>; 0 means Label<q>
};

enum class FootnotePlace { InsideFrame, BelowFrame };

struct Footnote {
    int labelNumber; // object name Label<labelNumber>
    const char *text;
};

enum class PicturePlace { InsideFrameLeft, OutsideFrameRight };

struct DependentQuestion {
    int controller = 0; // question whose "Sim" shows and whose "Não" hides
    int dependent = 0;  // the question shown or hidden (0: none)
};

struct Questionnaire {
    int hazard;               // 1..15
    const char *title;        // window title
    const char *frameCaption; // Frame1 caption
    std::span<const Question> questions;
    std::span<const Footnote> footnotes;
    FootnotePlace footnotePlace;
    std::span<const char *const> pictures; // resource paths, top to bottom
    PicturePlace picturePlace;
    DependentQuestion dependentQuestion;
};

std::span<const Questionnaire> questionnaires();
const Questionnaire &questionnaire(int hazard); // asserts 1..15

} // namespace questionnaires
