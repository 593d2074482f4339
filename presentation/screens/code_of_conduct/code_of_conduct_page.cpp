/*
 * Hands the base page the text, label, checkbox key and answer type of this policy; filling,
 * layout and the sending of the answer all happen in PolicyPage.
 */
#include "presentation/screens/code_of_conduct/code_of_conduct_page.h"

#include "app/constants/policy_texts.h"
#include "app/providers/code_and_harassment_provider.h"

using namespace Qt::StringLiterals;

// Answering leaves the keyboard focus alone here, as unfocusBeforeAnswer is false.
CodeOfConductPage::CodeOfConductPage(QWidget* parent)
    : PolicyPage(
        Policy {
            .objectName = u"codeOfConductPage"_s,
            .type = CodeAndHarassmentProvider::codeConduct,
            .checkboxKey = u"checkbox_codeOfConduct"_s,
            .label = u"I have read and agree to Velmora \nstudent code of conduct."_s,
            .html = PolicyTexts::codeOfConduct(),
            .unfocusBeforeAnswer = false,
        },
        parent)
{ }
