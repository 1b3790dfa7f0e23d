/*
 * Turns the glow's shape into scene graph nodes. A change of size or shape only marks the item;
 * the next updatePaintNode renders the patches into one small image, makes a texture of it and
 * builds a new node tree, while an unmarked item keeps its old one.
 */
#include "app/ui/soft_glow.h"

#include "app/ui/soft_glow_image.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>
#include <memory>

namespace {

// The glow's patches, all drawn from one texture this node owns.
class SoftGlowNode : public QSGNode
{
public:
    SoftGlowNode(QQuickWindow *window, const SoftGlowPatches &glow)
        : m_texture(window->createTextureFromImage(glow.image))
    {
        for (const SoftGlowPatches::Patch &patch : glow.patches) {
            QSGImageNode *node = window->createImageNode();
            node->setTexture(m_texture.get());
            // The patches share the texture, so m_texture alone must delete it.
            node->setOwnsTexture(false);
            node->setFiltering(QSGTexture::Linear);
            node->setSourceRect(patch.source);
            node->setRect(patch.target);
            appendChildNode(node);
        }
    }
    // Left to the base destructor, the children would go only after m_texture was already
    // destroyed.
    ~SoftGlowNode() override
    {
        // The patches go before the texture they draw.
        while (QSGNode *child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
    }

private:
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

SoftGlowImage::SoftGlowImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::widthChanged, this, &SoftGlowImage::invalidate);
    connect(this, &QQuickItem::heightChanged, this, &SoftGlowImage::invalidate);
}

void SoftGlowImage::invalidate()
{
    m_changed = true;
    update();
}

QSGNode *SoftGlowImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // Rounded up so a fractional size is still covered: 100.2 by 40 gives 101 by 40.
    const QSize size(int(std::ceil(width())), int(std::ceil(height())));
    if (old && !m_changed)
        return old;
    delete old;
    m_changed = false;
    if (size.isEmpty() || !window())
        return nullptr;
    return new SoftGlowNode(window(),
        renderSoftGlowPatches(size, {m_glowRadius, m_cornerRadius, m_spread, m_color, m_cutout, m_cutoutRadius}));
}
