#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Image.h"

// The CRC-32 of PNG chunks (reflected polynomial 0xEDB88320), under the names and with the
// signatures that PNG code has always used for it, as global symbols of the bundle.
extern "C" {
// Fills the table of the 256 byte remainders. update_crc() makes it when first needed.
void make_crc_table(void);
// Runs the CRC register c over len bytes and answers the new register.
unsigned long update_crc(unsigned long c, unsigned char* buf, int len);
// The CRC of len bytes: the register started from all ones, complemented at the end.
unsigned long crc(unsigned char* buf, int len);
}

// Makes the product's icon and cursors in the hue the user picked. The icon "mr" and the
// cursor "mrc" are palette PNGs: turning them to a hue rewrites only the palette (PLTE
// chunk) of a copy of their bytes and its CRC, so the compressed pixels are never decoded
// or re-encoded. The scrolling cursors draw a fixed overlay over the recoloured cursor.
//
// Hues run from 0.0 up to, not including, 60.0, ten units per sixth of the colour circle:
// 0.0 red, 10.0 yellow, 20.0 green, 30.0 cyan, 40.0 blue, 50.0 magenta. Any other hue
// leaves colours as they are.
//
// There are no instances; the state is process-wide and belongs to the main thread.
class MiraboImageFactory {
public:
    MiraboImageFactory() = delete;

    // The head of a PLTE chunk (its length field) inside PNG bytes, as findPaletteIn()
    // answers it; the whole chunk, CRC included, must lie in the same memory.
    struct Palette {
        unsigned char* chunk;
    };

    // Whether the 8 bytes at `bytes` are the PNG signature; the caller makes sure there
    // are 8 bytes.
    static bool isPng(const unsigned char* bytes);
    // The first PLTE chunk whose whole extent (8-byte head, data, 4-byte CRC) lies within
    // the `length` bytes, searched from behind the signature (which is not checked); null
    // if there is none, also when a chunk runs past the end before a palette is reached.
    static unsigned char* findPaletteIn(unsigned char* bytes, std::int32_t length);
    static const unsigned char* findPaletteIn(const unsigned char* bytes, std::int32_t length);
    // Recomputes the CRC of the chunk whose head is at `chunk` and stores it behind the
    // data. The whole chunk must be in memory.
    static void fixPaletteCRC(unsigned char* chunk);
    // Gives a red, green, blue triple the hue, keeping its brightness and saturation;
    // black, greys and hues outside the range leave it unchanged.
    static void changeHueTo(double hue, unsigned char* triple);
    // Recolours every whole entry of the palette, then fixes the chunk's CRC.
    static void changeHueTo(double hue, Palette palette);

    // An image of PNG bytes with their palette turned to the hue; the bytes themselves are
    // left alone. Null for no data (after a log line when the data is not a palette PNG).
    static std::shared_ptr<tk::Image> imageFromData(const tk::Data* data, double hue);

    // The raw bytes of the icon and the cursor image, read on first use and kept; null
    // while the resource cannot be read (the next request tries again).
    static std::shared_ptr<const tk::Data> iconData();
    static std::shared_ptr<const tk::Data> cursorData();

    // Sets the current hue; the cursors and the cursor image are rebuilt in it when next
    // asked for.
    static void setHue(double hue);
    // A new icon image in the hue on every call (null without a usable resource).
    static std::shared_ptr<tk::Image> iconWithHue(double hue);
    // A new cursor image in the hue on every call.
    static std::shared_ptr<tk::Image> cursorWithHue(double hue);
    // As cursorWithHue(hue), through a cache of one image; only `keep` fills the cache.
    static std::shared_ptr<tk::Image> cursorWithHue(double hue, bool keep);
    // The cursor image in the current hue, shared.
    static std::shared_ptr<tk::Image> cursorImage();
    // The plain cursor in the current hue (hot spot 7, 7), shared.
    static std::shared_ptr<tk::Cursor> cursor();
    // A new 16 x 16 cursor: the cursor image with the named overlay drawn over it.
    static std::shared_ptr<tk::Cursor> makeCursorWithOverlayNamed(const std::string& name);
    // The shared cursors of horizontal, vertical and two-way scrolling and of the jog dial.
    static std::shared_ptr<tk::Cursor> cursorH();
    static std::shared_ptr<tk::Cursor> cursorV();
    static std::shared_ptr<tk::Cursor> cursorHV();
    static std::shared_ptr<tk::Cursor> cursorJog();

    // Where the images come from: by default the suite's bundle; a program with its own
    // resources (the installer) or a test names a folder of PNG files instead, and no
    // folder goes back to the bundle. Everything read or made from the previous place is
    // forgotten; the hue stays.
    static void setResourceDirectory(std::optional<std::string> directory);
};
