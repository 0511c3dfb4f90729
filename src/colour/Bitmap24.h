#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace hv {

// A 24-bit pixel in memory order blue, green, red: the layout of a 24-bit
// device-independent bitmap and of QImage::Format_BGR888.
struct TPixel24 {
  std::uint8_t B = 0;
  std::uint8_t G = 0;
  std::uint8_t R = 0;

  friend bool operator==(const TPixel24&, const TPixel24&) = default;
};
static_assert(sizeof(TPixel24) == 3 && alignof(TPixel24) == 1, "TPixel24 must be three packed bytes");

// A view of 24-bit pixels that somebody else owns: rows top to bottom, each
// `Stride` bytes apart, pixel x of a row at byte 3x. The shell wraps a QImage's
// bits in one without copying. PixelT is TPixel24 or const TPixel24.
template <typename PixelT>
class TBasicBitmap24View {
 public:
  using ByteT = std::conditional_t<std::is_const_v<PixelT>, const std::uint8_t, std::uint8_t>;

  TBasicBitmap24View() = default;
  TBasicBitmap24View(ByteT* Bits, int Width, int Height, std::ptrdiff_t Stride)
      : Bits_(Bits), Width_(Width), Height_(Height), Stride_(Stride) {}

  // A mutable view converts to a read-only one, never the other way round.
  template <typename OtherT, typename = std::enable_if_t<std::is_const_v<PixelT> && !std::is_const_v<OtherT>>>
  TBasicBitmap24View(const TBasicBitmap24View<OtherT>& Other)  // NOLINT(google-explicit-constructor)
      : Bits_(Other.Bits()), Width_(Other.Width()), Height_(Other.Height()), Stride_(Other.Stride()) {}

  ByteT* Bits() const { return Bits_; }
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  std::ptrdiff_t Stride() const { return Stride_; }
  bool Empty() const { return Width_ <= 0 || Height_ <= 0; }

  // Row y, 0 = top.
  PixelT* ScanLine(int y) const { return reinterpret_cast<PixelT*>(Bits_ + y * Stride_); }
  PixelT& Pixel(int x, int y) const { return ScanLine(y)[x]; }

  template <typename OtherT>
  bool SameSize(const TBasicBitmap24View<OtherT>& Other) const {
    return Width_ == Other.Width() && Height_ == Other.Height();
  }

 private:
  ByteT* Bits_ = nullptr;
  int Width_ = 0;
  int Height_ = 0;
  std::ptrdiff_t Stride_ = 0;
};

using TBitmap24View = TBasicBitmap24View<TPixel24>;
using TConstBitmap24View = TBasicBitmap24View<const TPixel24>;

// A 24-bit bitmap that owns its pixels. A new bitmap is black. Rows are padded
// to a multiple of four bytes, like a device-independent bitmap, so a QImage can
// be laid over the same bytes.
class TBitmap24 {
 public:
  TBitmap24() = default;
  TBitmap24(int Width, int Height) { SetSize(Width, Height); }

  // Resizes and clears to black. Negative sizes count as zero.
  void SetSize(int Width, int Height);

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  std::ptrdiff_t Stride() const { return Stride_; }
  bool Empty() const { return Width_ <= 0 || Height_ <= 0; }
  std::uint8_t* Bits() { return Bytes_.data(); }
  const std::uint8_t* Bits() const { return Bytes_.data(); }

  TPixel24* ScanLine(int y) { return View().ScanLine(y); }
  const TPixel24* ScanLine(int y) const { return View().ScanLine(y); }
  TPixel24& Pixel(int x, int y) { return ScanLine(y)[x]; }
  const TPixel24& Pixel(int x, int y) const { return ScanLine(y)[x]; }

  void Fill(TPixel24 Colour);

  TBitmap24View View() { return {Bytes_.data(), Width_, Height_, Stride_}; }
  TConstBitmap24View View() const { return {Bytes_.data(), Width_, Height_, Stride_}; }
  operator TBitmap24View() { return View(); }             // NOLINT(google-explicit-constructor)
  operator TConstBitmap24View() const { return View(); }  // NOLINT(google-explicit-constructor)

  static std::ptrdiff_t StrideFor(int Width) { return (static_cast<std::ptrdiff_t>(Width) * 3 + 3) & ~std::ptrdiff_t{3}; }

 private:
  std::vector<std::uint8_t> Bytes_;
  int Width_ = 0;
  int Height_ = 0;
  std::ptrdiff_t Stride_ = 0;
};

// Copies Src into Dst pixel by pixel; both must have the same size.
void CopyPixels(TConstBitmap24View Src, TBitmap24View Dst);

}  // namespace hv
