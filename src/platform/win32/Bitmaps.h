#pragma once
// Bitmaps and the GDI objects that draw them, each owned by a wrapper that
// deletes it, and the two ways the client loads a picture.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {

template <typename GdiObject>
void DeleteGdiObject(GdiObject object) {
  ::DeleteObject(object);
}
inline void DeleteMemoryDc(HDC dc) { ::DeleteDC(dc); }

using UniqueBitmap = UniqueHandle<HBITMAP, &DeleteGdiObject<HBITMAP>>;
using UniqueGdiFont = UniqueHandle<HFONT, &DeleteGdiObject<HFONT>>;
using UniqueBrush = UniqueHandle<HBRUSH, &DeleteGdiObject<HBRUSH>>;
using UniqueMemoryDc = UniqueHandle<HDC, &DeleteMemoryDc>;

// SelectObject for a scope: the object that was selected before comes back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ && previous_ != HGDI_ERROR) ::SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A bitmap file as a device-independent bitmap in its own size
// (LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION); empty when it
// does not load.
UniqueBitmap LoadBitmapFile(const std::wstring& path);

// A bitmap resource of the module as a device-independent bitmap; empty
// when there is none.
UniqueBitmap LoadBitmapResource(HINSTANCE module, int resourceId);

// Width and height of a bitmap; nothing for a handle that is not a bitmap
// (or one without pixels).
std::optional<SIZE> BitmapDimensions(HGDIOBJ bitmap);

}  // namespace zv::win32
