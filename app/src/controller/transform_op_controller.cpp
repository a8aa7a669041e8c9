/*
 * Stores the scene and the view model that derived drag controllers reach through the protected
 * accessors.
 */
#include "controller/transform_op_controller.h"

TransformOpController::TransformOpController(Scene* scene, Vantrell::ViewModel* viewModel,
                                             QObject* parent)
    : Vantrell::InputController(parent), scene_(scene), viewModel_(viewModel) {}

TransformOpController::~TransformOpController() = default;
