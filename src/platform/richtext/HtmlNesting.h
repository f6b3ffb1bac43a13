#pragma once

#include <QString>

// Qt's HTML reader takes time and memory in the square of how deep elements nest (thousands of nested
// elements take seconds and hundreds of megabytes). No real page nests deeper than a few dozen elements:
// HTML is bounded before it is read.
namespace jornix {

// The depth of elements that HTML keeps; deeper ones are flattened.
constexpr int MaxHtmlDepth = 64;

// The HTML with every element that would open deeper than maxDepth left out, its text kept (it goes to the
// element around it). A page of very many elements nested deep is flattened to fewer levels still, so that
// what Qt's reader costs stays bounded: a megabyte of any HTML reads in well under a second. Elements that
// HTML closes by themselves (a paragraph that a paragraph follows, list items, table cells and rows) and
// elements without content count no depth; comments, scripts and style sheets are passed over whole. HTML
// that nests no deeper comes back unchanged.
QString FlattenDeepHtml(const QString& html, int maxDepth = MaxHtmlDepth);

} // namespace jornix
