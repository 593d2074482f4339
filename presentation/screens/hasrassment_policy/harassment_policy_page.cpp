/*
 * Fills in the Policy record that the base class PolicyPage works from, with its type, checkbox
 * key, label and HTML text; the constructor body is empty, so the behaviour comes from the base.
 */
#include "presentation/screens/hasrassment_policy/harassment_policy_page.h"

#include "app/constants/policy_texts.h"
#include "app/providers/code_and_harassment_provider.h"

using namespace Qt::StringLiterals;

HarassmentPolicyPage::HarassmentPolicyPage(QWidget* parent)
    : PolicyPage(
        Policy {
            .objectName = u"harassmentPolicyPage"_s,
            .type = CodeAndHarassmentProvider::harrasmentPolicy,
            .checkboxKey = u"checkbox_harassmentPolicy"_s,
            .label = u"I have read and agree to Velmora \nharassment policy."_s,
            .html = PolicyTexts::harassmentPolicy(),
            .unfocusBeforeAnswer = true,
        },
        parent)
{ }
