#pragma once

#include "platform/framework/WindowDescription.h"

#include <QString>

namespace jornix {

// The buttons beside a list that ask its form for a request on its records; 0: none.
struct UpdateButtons
{
    int insert = 0, change = 0, remove = 0;
};

// Tips the buttons show; a blank one shows none.
struct UpdateButtonTips
{
    QString insert, change, remove;
};

// Insert, Change and Delete, in that order, into the row being described (the window's own buttons go
// before and after them): each with its picture, its word as its object name, and its tip when given.
UpdateButtons DescribeUpdateButtons(WindowDescription& window, const UpdateButtonTips& tips = {});

} // namespace jornix
