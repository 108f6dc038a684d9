#pragma once
// The skin: a small number turns into a picture of the program's resources (a bitmap, an icon or an
// image list), so the program changes its look by changing two tables. Indexes below 10000 select
// the first table, 10000 and above the second; an entry names a resource, 0 none. The resources are
// the program's own drawings (res/skin/<resource>.svg), rendered at their drawn size.

#include "interfaces/host.h"
#include "platform/com/object.h"

#include <QtCore/QString>

#include <cstdint>
#include <span>

namespace qx::frame {

class CRtSkin : public qx::com::Implements<IFlgSkin> {
public:
    // The tables stay the caller's (static data).
    CRtSkin(std::span<const std::uint16_t> first, std::span<const std::uint16_t> second);

    // Option -1 draws the picture as it is; 0 and 1 give its greys the current colours (the light
    // grey becomes the window colour with 0, white with 1). S_OK with a null picture for an index
    // without one; E_FAIL for an index outside both tables.
    HRESULT GetBitmap(UINT index, int option, QPixmap* bitmap) override;
    HRESULT GetIcon(UINT index, QIcon* icon) override;
    HRESULT Reserved5(UINT index, std::intptr_t first, std::intptr_t second) override;
    // The picture cut into images of the width; magenta is transparent.
    HRESULT GetImageList(UINT index, int imageWidth, std::vector<QPixmap>* images) override;
    HRESULT Reserved7(std::intptr_t, std::intptr_t) override { return E_NOTIMPL; }
    HRESULT Reserved8(std::intptr_t, std::intptr_t) override { return E_NOTIMPL; }
    HRESULT Reserved9(std::intptr_t, std::intptr_t) override { return E_NOTIMPL; }

    // The resource of the index; nullopt outside the tables.
    std::optional<std::uint16_t> Resource(UINT index) const;

private:
    std::span<const std::uint16_t> m_first;
    std::span<const std::uint16_t> m_second;
};

// The product's tables: 132 entries for indexes 0-131 and 18 for 10000-10017.
std::span<const std::uint16_t> ProductSkinTable();
std::span<const std::uint16_t> ProductSkinSecondTable();

// The Qt resource of a skin resource number.
QString SkinResourcePath(std::uint16_t resource);
// The drawing rendered at its own size, with the option's colours; null when there is none.
QPixmap LoadSkinPicture(std::uint16_t resource, int option);

} // namespace qx::frame
