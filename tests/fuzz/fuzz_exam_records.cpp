// The examination reports, the evaluation forms and the fee vouchers, on any object of the input,
// their lists as the providers read them (a bad element costs only itself), and the fees reply.
#include "core/models/evaluation.h"
#include "core/models/exam.h"
#include "core/models/fee.h"
#include "core/models/fee_model.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// The fees reply: it reads or names its field; a list it read holds every voucher that reads.
void readFees(const QJsonObject& json)
{
    QString error;
    QStringList skipped;
    const std::optional<FeeModel> model = FeeModel::fromJson(json, &error, &skipped);
    if (!model) {
        fuzz::checkFailureNamesAField(json, error);
        return;
    }
    const QJsonValue fees = json.value(u"fees"_s);
    FUZZ_CHECK(model->fees().has_value() == fees.isArray(), u"a list made up or lost: "_s + fuzz::compact(json));
    if (model->fees())
        FUZZ_CHECK(model->fees()->size() + skipped.size() == fees.toArray().size(),
            u"vouchers lost or made up: "_s + fuzz::compact(json));
}

void run(const QByteArray& input)
{
    fuzz::forEachObjectIn(input, [](const QJsonObject& json) {
        fuzz::checkReadsBack<Exam>(json);
        fuzz::checkReadsBack<Evaluation>(json);
        fuzz::checkReadsBack<Fee>(json);
        fuzz::checkList<Exam>(json, u"exam"_s);
        fuzz::checkList<Evaluation>(json, u"evaluation"_s);
        fuzz::checkList<Fee>(json, u"fees"_s);
        readFees(json);
    });
}

}

VELMORA_FUZZ_TARGET(exam_records, nullptr, run)
