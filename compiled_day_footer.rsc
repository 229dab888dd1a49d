footer: "_!"
