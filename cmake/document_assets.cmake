# The about page's documents and the service marks beside its links (src/assets/document_assets.h).
veskora_embed(veskora_core licence_agreement ${PROJECT_SOURCE_DIR}/assets/docs/licence.txt)
veskora_embed(veskora_core privacy_text ${PROJECT_SOURCE_DIR}/assets/docs/privacy.txt)
veskora_embed(veskora_core licence_notices ${PROJECT_SOURCE_DIR}/assets/docs/notices.txt)
veskora_embed(veskora_core logo_video ${PROJECT_SOURCE_DIR}/assets/logos/video.png)
veskora_embed(veskora_core logo_stream ${PROJECT_SOURCE_DIR}/assets/logos/stream.png)
veskora_embed(veskora_core logo_community ${PROJECT_SOURCE_DIR}/assets/logos/community.png)
veskora_embed(veskora_core logo_photo ${PROJECT_SOURCE_DIR}/assets/logos/photo.png)
