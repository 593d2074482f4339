#pragma once

#include <QList>
#include <QString>

struct RequestFormShape;
class RequestFormState;

// What a submission adds of the student's place besides their id and token.
enum class IdentityFields {
    BranchAndSection, // current_branch, then current_adm_section
    Branch, // current_branch only
};

// A request form the app has a page for, by the backend's form id: the route of its page, the key
// under which the backend lists its fields, what a submission carries of the student's place, the
// shape of its entries and the provider that holds them. Ids without an entry ("4", "5") have no
// page, no fields and no provider.
struct RequestFormEntry {
    const RequestFormShape* shape;
    QString route;
    QString fieldsKey;
    IdentityFields identity;
    RequestFormState& (*provider)();

    const QString& formId() const;
    // The leave, new-card and inquiry forms carry the one attachment of FilePickerProvider.
    bool hasAttachment() const;
};

class RequestFormTable {
public:
    RequestFormTable() = delete;

    // The six forms, by id: "1", "2", "3", "6", "7", "8".
    static const QList<RequestFormEntry>& entries();
    // The entry of `formId`, or nullptr.
    static const RequestFormEntry* find(const QString& formId);
};
