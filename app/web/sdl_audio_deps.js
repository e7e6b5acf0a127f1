// SDL's audio calls these runtime helpers from its inline JavaScript, which the linker does not
// see; naming them as this entry's dependencies keeps them in the page's script.
mergeInto(LibraryManager.library, {
  tintory_sdl_audio_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  tintory_sdl_audio_deps: function() {},
});
