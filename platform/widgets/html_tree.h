#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// The document tree of the HTML pre-pass: a forgiving parser in the manner of a browser's (end
// tags that HTML lets authors leave out are implied) and the clean-ups done before styling.
namespace platform::html {

struct Node {
    QString tag; // lower case; empty for text
    QList<QPair<QString, QString>> attributes; // names lower case, values as written
    QString text; // text nodes: the raw HTML text
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    bool isText() const { return tag.isEmpty(); }
    QString attribute(QStringView name) const
    {
        for (const auto& [k, v] : attributes)
            if (k == name)
                return v;
        return {};
    }
    bool hasAttribute(QStringView name) const
    {
        return std::any_of(attributes.begin(), attributes.end(), [&](const auto& a) { return a.first == name; });
    }
    QStringList classes() const { return attribute(u"class").split(u' ', Qt::SkipEmptyParts); }
    Node* append(std::unique_ptr<Node> child)
    {
        child->parent = this;
        children.push_back(std::move(child));
        return children.back().get();
    }
};

const QSet<QString>& voidTags();
// Never shown: metadata, code and the content of raw-text elements.
const QSet<QString>& hiddenTags();
const QSet<QString>& blockTags();
const QStringList& inlineTags();
bool isBlock(const Node& n);
bool isHeading(QStringView tag);
bool containsBlock(const Node& n);

// The tree of `html` under a "#root" node. Raw-text elements (script, style) are skipped.
std::unique_ptr<Node> parseHtml(QStringView html);
// Drops what is never shown, images without a source and, when `allowed` is set, every element
// whose tag it does not list, each with its content.
void dropElements(Node& node, const std::optional<QSet<QString>>& allowed);
// As in a browser, the content always sits in a body element, so that "body" rules apply to it.
void ensureBody(Node& root);

}
