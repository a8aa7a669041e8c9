#include "scan/camera_widget.h"

#include "scan/camera.h"

#include <brindlex/log.h>

#include <QCamera>
#include <QCameraViewfinder>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

namespace Scan {

class CameraWidget::Private : public QObject {
public:
    // The scene of every camera widget: the viewfinder of a camera, turned
    // and mirrored as the scanner's camera is mounted.
    class Scene : public QGraphicsScene {
    public:
        explicit Scene(std::shared_ptr<Camera> camera) : camera(std::move(camera)) {
            BRINDLEX_LOG_INFO << "Creating QCameraViewfinder" << std::endl;
            viewfinder = new QCameraViewfinder;
            proxy = addWidget(viewfinder);
            proxy->setRotation(-90);
            proxy->resize(640, 480);
            proxy->setTransform(QTransform::fromScale(1, -1), true);
            connect(this->camera.get(), &Camera::qCameraChanged, this, &Scene::setCamera);
            setCamera();
        }

        // The camera object lets go of the viewfinder before it goes.
        ~Scene() override {
            const std::shared_ptr<QCamera> current = camera->qCamera();
            if (current) current->setViewfinder(static_cast<QVideoWidget*>(nullptr));
        }

        // Shows the camera's current camera object in the viewfinder.
        void setCamera() {
            const std::shared_ptr<QCamera> current = camera->qCamera();
            if (!current) return;
            current->setViewfinder(viewfinder);
        }

        std::shared_ptr<Camera> camera;
        QGraphicsProxyWidget* proxy = nullptr;
        QCameraViewfinder* viewfinder = nullptr;
    };

    explicit Private(std::shared_ptr<Camera> camera) {
        static std::weak_ptr<Scene> shared;
        scene = shared.lock();
        if (!scene) {
            scene = std::make_shared<Scene>(std::move(camera));
            shared = scene;
        }
    }

    std::shared_ptr<Scene> scene;
};

CameraWidget::CameraWidget(std::shared_ptr<Camera> camera)
    : d(std::make_unique<Private>(std::move(camera))) {
    setScene(d->scene.get());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(QBrush(QColor(0, 0, 0, 255)));
}

CameraWidget::~CameraWidget() {
    // The view lets go of the scene before the scene may go.
    setScene(nullptr);
}

void CameraWidget::resizeEvent(QResizeEvent*) {
    const QList<QGraphicsItem*> items =
        scene() == nullptr ? QList<QGraphicsItem*>() : scene()->items();
    if (items.isEmpty()) return;
    fitInView(items.first(), Qt::KeepAspectRatio);
}

}  // namespace Scan
