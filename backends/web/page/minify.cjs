// Minifies the page's script for serving: node minify.cjs TERSER IN OUT
//
// Emscripten's optimizer has already taken the white space out of vexar.js; terser (Debian's
// node-terser) shortens the local names and folds what it can, which is what is left. Names
// that other scripts see (VexarPage, Module and every property) stay as they are: nothing
// at the top level is renamed or dropped.
'use strict';
const fs = require('fs');
const [terser, input, output] = process.argv.slice(2);
const {minify} = require(terser);
minify(fs.readFileSync(input, 'utf8'), {compress: true, mangle: true, toplevel: false})
    .then((result) => fs.writeFileSync(output, result.code))
    .catch((error) => {
      console.error(`minify: ${input}: ${error.message}`);
      process.exit(1);
    });
