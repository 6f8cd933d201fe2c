#pragma once

#include "game/PlayState.h"
#include "tessera/2d/MenuItem.h"

namespace tessera {
class Node;
}  // namespace tessera

// The pieces of the title's stage collection: one page a course, showing its
// stages' thumbnails, and the dialog with a cleared stage's picture.
namespace CollectionPages {

struct PageActions {
    tessera::MenuItem::Callback back;
    tessera::MenuItem::Callback previous;
    tessera::MenuItem::Callback next;
    // A cleared stage's thumbnail, whose tag is its stage.
    tessera::MenuItem::Callback detail;
};

// The page of the course, centred on its origin: a cleared stage shows its
// thumbnail and takes taps; the others show the blank one and do nothing.
tessera::Node* createPage(int course, const int stages[kStagesPerCourse], const PageActions& actions);

// The stage's picture over a backdrop that takes the taps meant for the page
// below; its close button removes it.
tessera::Node* createDetailDialog(int stage);

}  // namespace CollectionPages
