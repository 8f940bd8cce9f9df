# The program's own release history, German and English (src/update/changelog.cpp).
veskora_embed(veskora_core changelog_de ${PROJECT_SOURCE_DIR}/assets/changelog/CHANGELOG_DE.md)
veskora_embed(veskora_core changelog_en ${PROJECT_SOURCE_DIR}/assets/changelog/CHANGELOG_EN.md)
