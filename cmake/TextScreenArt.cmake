# The text screen's character sheet (drawn by kqv_artwork, see
# resources/artwork/textscreen), embedded in the shared code.
kqv_embed_artwork(KqvTextScreenArt NAMESPACE TextScreenArt HEADER TextScreenArt.h
    FILES textscreen/glyphs.png)
