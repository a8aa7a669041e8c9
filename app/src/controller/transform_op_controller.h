#pragma once

#include <viewkit/input_controller.h>

#include <QString>

class Scene;

namespace Vantrell {
class ViewModel;
}

// A controller that turns the pointer's motion during a drag into an edit of
// the scene's current selection: a move, a turn or a scale. Each names its
// operation, under which the editor records the drag's undo step. They act on
// the scene's live selection (Scene::selection) at every event and keep no
// nodes of their own across events.
class TransformOpController : public Vantrell::InputController {
    Q_OBJECT
public:
    TransformOpController(Scene* scene, Vantrell::ViewModel* viewModel, QObject* parent);
    ~TransformOpController() override;

    virtual QString operationName() const = 0;

protected:
    Scene* scene() const { return scene_; }
    Vantrell::ViewModel* viewModel() const { return viewModel_; }

private:
    Scene* scene_;
    Vantrell::ViewModel* viewModel_;
};
