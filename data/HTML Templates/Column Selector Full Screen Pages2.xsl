<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The Column Selector's full-screen pages: the largest picture alone on a dark page; a click
     leads back to the photo's page. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:output method="html" encoding="ISO-8859-1"/>

  <xsl:template match="/">
    <xsl:for-each select="$images">
      <xsl:variable name="page"><xsl:call-template name="PhotoPageName"/></xsl:variable>
      <xsl:variable name="file"><xsl:call-template name="FileName"/></xsl:variable>
      <New_Page Name="{concat($prefix, 'screen', @DirectoryID, '.html')}"/>
      <xsl:call-template name="Doctype"/>
      <html>
        <head>
          <title><xsl:value-of select="$file"/></title>
          <style type="text/css">
body { margin: 0; background: #111; text-align: center; }
img { border: 0; margin-top: 10px; }
          </style>
        </head>
        <body>
          <a href="{$page}"><img src="{concat($prefix, $P/ScreenPrefix, @DirectoryID, '.jpg')}" alt="{$file}"/></a>
        </body>
      </html>
    </xsl:for-each>
  </xsl:template>

</xsl:stylesheet>
