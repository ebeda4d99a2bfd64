# The skins that kqv_artwork draws (resources/artwork/skins): the install
# step puts every skin with its images into the data folder, and the default
# skin "Coal-Medium.skn" with its images is also embedded in the shared code
# (static library KqvDefaultSkin, header KqvDefaultSkin.h), so that a missing
# or broken data folder still gives the full front panel.
set(KQV_DEFAULT_SKIN_IMAGES
    background knob knob-large scale digits rocker start-button lamp-button part-button
    step-button led switch toggle-lamp model menu-button pattern-button)
set(KQV_DEFAULT_SKIN_FILES skins/Coal-Medium.skn)
foreach(image ${KQV_DEFAULT_SKIN_IMAGES})
    list(APPEND KQV_DEFAULT_SKIN_FILES skins/Coal-Medium/${image}.png)
endforeach()
kqv_embed_artwork(KqvDefaultSkin NAMESPACE KqvDefaultSkin HEADER KqvDefaultSkin.h FILES ${KQV_DEFAULT_SKIN_FILES})

install(DIRECTORY ${KQV_ARTWORK_DIR}/skins/ DESTINATION ${KQV_DATA_INSTALL_DIR})
