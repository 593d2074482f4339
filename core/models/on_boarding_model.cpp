/*
 * Builds a page's fixed content by moving the texts in; the skip label keeps its in-class default.
 */
#include "core/models/on_boarding_model.h"

OnBoardingModel::OnBoardingModel(
    QString text, QString heading, QString animation, QColor backgroundColor, QColor textColor)
    : m_text(std::move(text))
    , m_heading(std::move(heading))
    , m_animation(std::move(animation))
    , m_backgroundColor(backgroundColor)
    , m_textColor(textColor)
{ }
