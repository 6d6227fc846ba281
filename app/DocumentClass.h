#pragma once
// The fallback document class: a Universal whose stage is the application's
// stage even before it is on the display list. Not created by this game, whose
// Universal has a static main.

#include "app/Universal.h"

class DocumentClass : public Universal {
    RUNTIME_CLASS()
public:
    DocumentClass();
    ~DocumentClass() override;

protected:
    platform::Stage* documentStage() const override;
};
