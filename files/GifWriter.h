#pragma once
// Writes a picture as a GIF file (GIF89a, one frame, LZW-compressed),
// which Qt reads but does not write. Colours are brought down to a palette
// of at most 256 without dithering, which suits drawn pages.

class QImage;
class QIODevice;

bool WriteGifImage(const QImage& Image, QIODevice& Out);
